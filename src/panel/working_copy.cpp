// Preparing the working copy: image sizes as the host reports them now, reference objects
// found again by name, envelope descriptors that carry the panel services.
#include "panel/working_copy.h"

#include <cstring>
#include <new>

#include "record/envelope_descriptors.h"
#include "record/field_table.h"
#include "record/record_ownership.h"
#include "services/image_table.h"
#include "services/module_state.h"

namespace velluto {

namespace {

void readImageSizes(MapperInstance &m) {
    const host::ImageListService *list = hostServices().imageList;
    if (list == nullptr) return;
    for (int c = 0; c < kChannelCount; ++c) {
        if (m.textureImage[c] != nullptr) {
            list->size(m.textureImage[c], &m.textureImageWidth[c], &m.textureImageHeight[c]);
        }
        if (m.alphaImage[c] != nullptr) {
            list->size(m.alphaImage[c], &m.alphaImageWidth[c], &m.alphaImageHeight[c]);
        }
    }
}

// The first object in the host's order with the stored name; the object stays as it was
// when none has it.
void findReferenceObjects(MapperInstance &m) {
    const host::ItemInfoService *items = hostServices().itemInfo;
    if (items == nullptr) return;
    for (int c = 0; c < kChannelCount; ++c) {
        for (host::ItemHandle item = items->first(host::kItemTypeObject, nullptr); item != nullptr;
             item = items->next(item)) {
            const char *name = items->name(item);
            if (name != nullptr && std::strcmp(name, m.referenceObjectName[c]) == 0) {
                m.referenceObject[c] = item;
                break;
            }
        }
    }
}

void setDescriptors(MapperInstance &m) {
    for (host::EnvelopeDescriptor &descriptor : envelopeDescriptors) {
        descriptor.services = hostServices().panels;
    }
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        const EnvelopeEntry entry = envelopeEntry(e);
        entry.field->slot(m, entry.channel).descriptor =
            &envelopeDescriptors[envelopeDescriptorOf(entry)];
    }
}

}  // namespace

MapperInstance *makeWorkingCopy(const MapperInstance &instance) {
    auto *copy = new (std::nothrow) MapperInstance;
    if (copy == nullptr) return nullptr;
    std::memcpy(static_cast<void *>(copy), &instance, sizeof instance);
    // Registered, so that what it holds is not released while the panel is open.
    if (!registerRecord(*copy)) {
        delete copy;
        return nullptr;
    }
    rebuildImageTable();
    readImageSizes(*copy);
    findReferenceObjects(*copy);
    setDescriptors(*copy);
    return copy;
}

void releaseWorkingCopy(MapperInstance *workingCopy) {
    for (host::EnvelopeDescriptor &descriptor : envelopeDescriptors) descriptor.services = nullptr;
    if (workingCopy == nullptr) return;
    unregisterRecord(*workingCopy);
    delete workingCopy;
}

}  // namespace velluto
