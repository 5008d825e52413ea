// CLI11 reports by exception, with exit codes of its own (106 and up): the tools map them.
#include "command_line.h"

#include <charconv>

#include "message_text.h"

namespace tools {

namespace {

// The first word that is not an option, when the app takes subcommands and it names none.
std::optional<std::string> unknownSubcommand(const CLI::App &app, int argc, char **argv) {
    // With an empty filter CLI11 returns the subcommands defined, not the ones parsed, so this
    // works before parse().
    const std::vector<const CLI::App *> commands = app.get_subcommands({});
    if (commands.empty() || argc < 2) return std::nullopt;
    const std::string first = argv[1];
    // Only the first word is judged; when it is an option, as in "--help", the parser decides.
    if (first.empty() || first[0] == '-') return std::nullopt;
    for (const CLI::App *command : commands) {
        if (command->check_name(first)) return std::nullopt;
    }
    return first;
}

std::string subcommandList(const CLI::App &app) {
    std::string list;
    const std::vector<const CLI::App *> commands = app.get_subcommands({});
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Three names give "a, b or c", two give "a or b", and a single one has no separator.
        list += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
    }
    return list;
}

// CLI11's words, one line.
std::string oneLine(std::string text) {
    // A final line break becomes a space here, which the loop below then trims.
    for (char &c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::optional<int> parseCommandLine(CLI::App &app, const std::string &tool, int argc, char **argv) {
    if (const std::optional<std::string> unknown = unknownSubcommand(app, argc, argv)) {
        printError(tool, "unknown command \"" + *unknown + "\"; expected " + subcommandList(app) +
                             " (see --help)");
        return kExitBadInput;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        // The help and version requests derive from ParseError, so they must be caught before it
        // or they would be reported as mistakes.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        printError(tool, oneLine(e.what()) + " (see --help)");
        return kExitBadInput;
    }
    return std::nullopt;
}

std::string parseWholeNumber(const std::string &option, const std::string &text, long minimum,
                             long maximum, long &value) {
    long parsed = 0;
    const char *end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and reports overflow, and the end check
    // refuses a tail, so "+5", " 5" and "12x" all fail.
    const auto result = std::from_chars(text.data(), end, parsed);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || parsed < minimum ||
        parsed > maximum) {
        return option + ": expected a whole number in " + std::to_string(minimum) + ".." +
               std::to_string(maximum) + ", got \"" + text + "\"";
    }
    // Written only on success; an empty return string means the number was accepted.
    value = parsed;
    return {};
}

}  // namespace tools
