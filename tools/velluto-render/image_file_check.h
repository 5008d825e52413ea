// What is wrong with an image file, in the tool's own words, found before the image library
// reads it (the library prints its own lines for damaged files and keeps them pending).
#pragma once

#include <filesystem>
#include <string>

namespace render {

// "" when the file may be handed to the image library; otherwise why not, naming the file:
// not found, a folder, a PNG file truncated at byte N or with a damaged chunk.
std::string imageFileProblem(const std::filesystem::path &file);

// The reason a load failed, for a file that passed imageFileProblem: the first line of
// `libraryReason`, naming the file, unless the name promises a PNG file that is none.
std::string imageLoadProblem(const std::filesystem::path &file, const std::string &libraryReason);

}  // namespace render
