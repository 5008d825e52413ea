// velluto-preset: dump a preset file as JSON, build one from JSON, or summarise one.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "command_line.h"
#include "interruption.h"
#include "preset_commands.h"

// Reads the command line, then hands over to the one subcommand that was given, whose result
// becomes the exit status. Signal handlers are installed between the two, so they are in place
// before a preset is written.
int main(int argc, char **argv) {
    CLI::App app{
        "Dumps Velluto preset files (*.vlt) as JSON, builds them back byte for byte, "
        "and summarises them."};
    // Exactly one subcommand is required, which is why the last return needs no test: neither dump
    // nor build leaves only info.
    app.require_subcommand(1);

    // The options write into these strings during parsing. dump and info can share presetPath
    // because only one of them runs.
    std::string presetPath, jsonPath, outputPath;
    CLI::App *dump = app.add_subcommand("dump", "Print every stored field of a preset as JSON");
    dump->add_option("FILE", presetPath, "Preset file (*.vlt)")->required();
    CLI::App *build = app.add_subcommand("build", "Write a preset from its JSON form");
    build->add_option("FILE", jsonPath, "JSON file, as dump prints it")->required();
    build->add_option("-o,--output", outputPath, "Preset file to write (*.vlt)")->required();
    CLI::App *info = app.add_subcommand("info", "Print a short summary of a preset");
    info->add_option("FILE", presetPath, "Preset file (*.vlt)")->required();

    // A value here means the run ends now with that status; without one, parsing is done and the
    // strings are filled.
    if (const std::optional<int> status =
            tools::parseCommandLine(app, "velluto-preset", argc, argv)) {
        return *status;
    }
    // A signal removes the file being written under its temporary name before the tool ends.
    tools::installInterruptionHandlers(tools::OnInterrupt::Stop);

    if (dump->parsed()) return preset_tool::dumpPreset(presetPath, std::cout, std::cerr);
    if (build->parsed()) return preset_tool::buildPreset(jsonPath, outputPath, std::cerr);
    return preset_tool::summarisePreset(presetPath, std::cout, std::cerr);
}
