// The module's list of the host's images: what the image popups show, and how a stored image
// file name becomes a host image again.
#pragma once

#include "host/handles.h"
#include "record/mapper_instance.h"

namespace velluto {

inline constexpr int kImageTableSlots = 1024;
// Entry 0 "(none)", the load entry and the null end marker leave this many for host images.
inline constexpr int kImageTableHostImages = kImageTableSlots - 3;

inline constexpr const char *kNoImageName = "(none)";
inline constexpr const char *kLoadImageName = "(load image)";
inline constexpr const char *kLoadImageAfterAdditionName = "(Load Image)";

struct ImageTableEntry {
    host::ImageHandle image;
    const char *name;
};

// Refills the table from the host's image list: "(none)", the host's images in list order,
// then "(load image)".
void rebuildImageTable();

// The index of the load entry.
int imageTableCount();

// The number of entries a popup lists: entries 0 to the load entry.
int imageTableCountShown();

// The name of entry `index`; null for the end marker and for indices outside the table.
const char *imageTableName(int index);

// The image of entry `index`; none for indices outside the table.
host::ImageHandle imageTableImage(int index);

// The lowest entry below the load entry that holds `image`; 0 ("(none)") when none does.
int findImageEntry(host::ImageHandle image);

// Puts a newly loaded image where the load entry was and moves the load entry, now
// "(Load Image)", after it. Answers false, changing nothing, when the table is full.
bool addLoadedImage(host::ImageHandle image);

// A stored file name to a host image: none for the empty name, else the last-listed image
// whose file name at frame 0 equals it, else the image the host loads from it, or none.
host::ImageHandle resolveImageName(const char *fileName);

// Writes the file name (frame 0) of `image` into a stored name field, cut to fit; the empty
// name when there is no image.
void storeImageFileName(char (&field)[kImageNameSize], host::ImageHandle image);

// Refreshes every channel's texture and alpha image names from the images it holds.
void refreshImageNames(MapperInstance &instance);

// Resolves every channel's texture and then alpha image name into its image.
void resolveImageNames(MapperInstance &instance);

}  // namespace velluto
