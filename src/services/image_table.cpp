// The module-wide image table and the resolution of stored image file names.
#include "services/image_table.h"

#include <algorithm>
#include <cstring>

#include "services/module_state.h"

namespace velluto {

namespace {

struct ImageTable {
    ImageTableEntry entries[kImageTableSlots] = {};
    int count = 0;
    // The host listed more images than the table can hold; resolution then walks the host's
    // list itself so that no image is missed.
    bool truncated = false;
};

ImageTable theTable;

const char *orEmpty(const char *text) {
    return text == nullptr ? "" : text;
}

bool fileNameMatches(const host::ImageListService &list, host::ImageHandle image,
                     const char *fileName) {
    const char *candidate = list.fileName(image, 0);
    return candidate != nullptr && std::strcmp(candidate, fileName) == 0;
}

// The last image in the host's own list whose file name matches.
host::ImageHandle lastListedMatch(const host::ImageListService &list, const char *fileName) {
    host::ImageHandle match = nullptr;
    for (host::ImageHandle image = list.first(); image != nullptr; image = list.next(image)) {
        if (fileNameMatches(list, image, fileName)) match = image;
    }
    return match;
}

}  // namespace

void rebuildImageTable() {
    ImageTable &t = theTable;
    t.entries[0] = {nullptr, kNoImageName};
    int n = 0;
    t.truncated = false;
    const host::ImageListService *list = hostServices().imageList;
    if (list != nullptr) {
        for (host::ImageHandle image = list->first(); image != nullptr; image = list->next(image)) {
            // Only the first 1021 host images are listed; the load entry and the end marker
            // always keep their slots.
            if (n == kImageTableHostImages) {
                t.truncated = true;
                break;
            }
            ++n;
            t.entries[n] = {image, orEmpty(list->name(image))};
        }
    }
    t.count = n + 1;
    t.entries[t.count] = {nullptr, kLoadImageName};
    for (int i = t.count + 1; i < kImageTableSlots; ++i) t.entries[i] = {nullptr, nullptr};
}

int imageTableCount() {
    return theTable.count;
}

int imageTableCountShown() {
    return theTable.count + 1;
}

const char *imageTableName(int index) {
    if (index < 0 || index >= kImageTableSlots) return nullptr;
    if (theTable.count == 0 && index == 0) return kNoImageName;  // never rebuilt yet
    return theTable.entries[index].name;
}

host::ImageHandle imageTableImage(int index) {
    if (index < 0 || index >= kImageTableSlots) return nullptr;
    return theTable.entries[index].image;
}

int findImageEntry(host::ImageHandle image) {
    for (int i = 0; i < theTable.count; ++i) {
        if (theTable.entries[i].image == image) return i;
    }
    return 0;
}

bool addLoadedImage(host::ImageHandle image) {
    ImageTable &t = theTable;
    // The image, the moved load entry and the end marker need three slots from count on; a
    // full table refuses the addition and keeps its load entry.
    if (t.count + 2 >= kImageTableSlots) return false;
    const host::ImageListService *list = hostServices().imageList;
    const char *name = list != nullptr ? orEmpty(list->name(image)) : "";
    t.entries[t.count] = {image, name};
    ++t.count;
    t.entries[t.count] = {nullptr, kLoadImageAfterAdditionName};
    t.entries[t.count + 1] = {nullptr, nullptr};
    return true;
}

host::ImageHandle resolveImageName(const char *fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return nullptr;
    rebuildImageTable();
    const host::ImageListService *list = hostServices().imageList;
    if (list == nullptr) return nullptr;
    if (theTable.truncated) {
        if (host::ImageHandle match = lastListedMatch(*list, fileName)) return match;
    } else {
        for (int i = theTable.count - 1; i >= 1; --i) {
            const host::ImageHandle image = theTable.entries[i].image;
            if (fileNameMatches(*list, image, fileName)) return image;
        }
    }
    return list->load(fileName);
}

void storeImageFileName(char (&field)[kImageNameSize], host::ImageHandle image) {
    const host::ImageListService *list = hostServices().imageList;
    const char *name = image != nullptr && list != nullptr ? orEmpty(list->fileName(image, 0)) : "";
    // Cut to 255 characters and the terminator; the bytes after it are left as they were.
    const std::size_t length = std::min(std::strlen(name), std::size_t{kImageNameSize - 1});
    std::memcpy(field, name, length);
    field[length] = '\0';
}

void refreshImageNames(MapperInstance &instance) {
    for (int c = 0; c < kChannelCount; ++c) {
        storeImageFileName(instance.textureImageName[c], instance.textureImage[c]);
        storeImageFileName(instance.alphaImageName[c], instance.alphaImage[c]);
    }
}

void resolveImageNames(MapperInstance &instance) {
    for (int c = 0; c < kChannelCount; ++c) {
        instance.textureImage[c] = resolveImageName(instance.textureImageName[c]);
        instance.alphaImage[c] = resolveImageName(instance.alphaImageName[c]);
    }
}

}  // namespace velluto
