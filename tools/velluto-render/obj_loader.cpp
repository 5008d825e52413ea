// OBJ reader: "v", "vn" and "f" statements; texture coordinates, groups and materials are
// not needed by the renderer and are skipped.
#include "obj_loader.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "hostsim/regular_file.h"
#include "scene_limits.h"

namespace render {

namespace {

// Far above any mesh a scene is rendered with (some ten million triangles).
constexpr std::uintmax_t kMaxMeshBytes = std::uintmax_t{1} << 30;

// Takes the next whitespace-separated word and accepts it only if the whole of it is one number:
// "1.5" passes, while "1.5x" stops short of the word's end and fails. A missing word or an
// out-of-range value fails too.
bool readDouble(std::istringstream &in, double &value) {
    std::string word;
    if (!(in >> word)) return false;
    const char *end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc{} && result.ptr == end;
}

// A coordinate the tracer can take: finite and within kMaxDistance (from_chars also reads
// "nan" and "inf").
bool traceable(const Vec3 &p) {
    for (double v : {p.x, p.y, p.z}) {
        // Written as a negated range test because comparisons with NaN are false: a plain "v < min
        // || v > max" would let NaN through.
        if (!(v >= -kMaxDistance && v <= kMaxDistance)) return false;
    }
    return true;
}

// An OBJ index: 1-based, or negative counting back from the last element read so far.
bool resolveIndex(std::string_view text, std::size_t count, int &index) {
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value == 0) {
        return false;
    }
    // With five elements read, "5" and "-1" both give 4 and "-5" gives 0, while "6" gives 5 and
    // "-6" gives -1, which the next line refuses.
    const long resolved = value > 0 ? value - 1 : static_cast<long>(count) + value;
    if (resolved < 0 || resolved >= static_cast<long>(count)) return false;
    index = static_cast<int>(resolved);
    return true;
}

// One face corner: v, v/vt, v//vn or v/vt/vn.
bool parseCorner(const std::string &word, const MeshData &mesh, int &position, int &normal) {
    const auto firstSlash = word.find('/');
    // Without a slash, firstSlash is npos and substr takes the whole word.
    if (!resolveIndex(std::string_view(word).substr(0, firstSlash), mesh.positions.size(),
                      position)) {
        return false;
    }
    // -1 marks a corner without a normal; it stays for "3", "3/7" and an empty last part such as
    // "3//". The texture index is never parsed.
    normal = -1;
    if (firstSlash == std::string::npos) return true;
    const auto secondSlash = word.find('/', firstSlash + 1);
    if (secondSlash == std::string::npos) return true;
    const std::string_view normalText = std::string_view(word).substr(secondSlash + 1);
    return normalText.empty() || resolveIndex(normalText, mesh.normals.size(), normal);
}

}  // namespace

// Appends to the mesh without clearing it, and indices count from the start of its lists, so pass
// an empty mesh. After a failure it still holds what was read up to the bad line.
bool parseObj(const std::string &text, const std::string &name, MeshData &mesh,
              std::string &error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string &expected) {
        error = name + ": line " + std::to_string(lineNumber) + ": expected " + expected;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::istringstream in(line);
        std::string keyword;
        // Blank lines yield no keyword. The '\r' of a CRLF file counts as whitespace here and in
        // the reads below.
        if (!(in >> keyword) || keyword[0] == '#') continue;
        if (keyword == "v" || keyword == "vn") {
            Vec3 p;
            // Anything after the third number, such as a w component, is left unread.
            if (!readDouble(in, p.x) || !readDouble(in, p.y) || !readDouble(in, p.z)) {
                return fail("three numbers after \"" + keyword + "\"");
            }
            if (!traceable(p)) {
                std::ostringstream range;
                range << -kMaxDistance << ".." << kMaxDistance;
                return fail("numbers in " + range.str() + " after \"" + keyword + "\"");
            }
            (keyword == "v" ? mesh.positions : mesh.normals).push_back(p);
        } else if (keyword == "f") {
            std::vector<std::pair<int, int>> corners;
            std::string word;
            while (in >> word) {
                int position, normal;
                // Indices are resolved at once against the lists as they stand, which is what
                // makes negative ones count back from this face.
                if (!parseCorner(word, mesh, position, normal)) {
                    return fail(
                        "a face corner with indices of vertices (and normals) read "
                        "before it, got \"" +
                        word + "\"");
                }
                corners.emplace_back(position, normal);
            }
            if (corners.size() < 3) return fail("at least three corners after \"f\"");
            // Every triangle shares corner 0, so corners 0 to 4 give (0,1,2), (0,2,3) and (0,3,4):
            // n corners make n - 2 triangles, all in the face's winding order.
            for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
                MeshData::Triangle tri;
                tri.position = {corners[0].first, corners[i].first, corners[i + 1].first};
                tri.normal = {corners[0].second, corners[i].second, corners[i + 1].second};
                mesh.triangles.push_back(tri);
            }
        }
    }
    if (mesh.triangles.empty()) {
        error = name + ": expected at least one face (\"f\" statement)";
        return false;
    }
    return true;
}

bool loadObj(const std::filesystem::path &file, MeshData &mesh, std::string &error) {
    std::string text;
    // An empty answer means the text was read; otherwise it is worded to finish the sentence
    // below.
    const std::string problem = hostsim::readRegularFile(file, kMaxMeshBytes, text);
    if (!problem.empty()) {
        error = file.string() + ": the mesh file " + problem;
        return false;
    }
    return parseObj(text, file.string(), mesh, error);
}

}  // namespace render
