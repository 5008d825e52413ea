// Entries of choosing controls.
#include "hostsim/panels/control_items.h"

#include <algorithm>

#include "host/item_info.h"

namespace hostsim {

namespace {

// A scene has no more objects than this; the bound keeps a cyclic item list finite.
constexpr int kMaximumListedItems = 100000;

// Asks for the service anew on each call and keeps no pointer. Null when the control has no lookup
// function, and a null answer from the lookup is passed on, so callers test the result before they
// use it.
const host::ItemInfoService *itemInfo(const Control &control) {
    if (control.itemLookup == nullptr) return nullptr;
    return static_cast<const host::ItemInfoService *>(
        control.itemLookup(host::kItemInfoName, host::kServiceUseTransient));
}

// A missing service, a missing name function and a null name all end as an empty string; building
// a std::string from a null pointer would be undefined.
std::string itemName(const host::ItemInfoService *info, void *item) {
    if (info == nullptr || info->name == nullptr) return {};
    const char *name = info->name(static_cast<host::ItemHandle>(item));
    return name == nullptr ? std::string() : std::string(name);
}

// A missing callback counts as 0 entries and a negative count is raised to 0, so loops and range
// checks can use the result as it is.
int popupCount(const Control &control) {
    const int count = control.popupCount == nullptr ? 0 : control.popupCount();
    return std::clamp(count, 0, kMaximumListedItems);
}

}  // namespace

bool offersItems(const Control &control) {
    switch (control.type) {
        case ControlType::tabChoice:
        case ControlType::popup:
        case ControlType::choice:
        case ControlType::customPopup:
        case ControlType::itemList:
            return true;
        default:
            return false;
    }
}

std::vector<void *> listedItems(const Control &control) {
    std::vector<void *> items{nullptr};
    // A list copied from the descriptor takes precedence over the scene, even when it is empty:
    // the control then offers the leading null entry alone.
    if (control.itemList) {
        items.insert(items.end(), control.itemList->begin(), control.itemList->end());
        return items;
    }
    const host::ItemInfoService *info = itemInfo(control);
    if (info == nullptr || info->first == nullptr || info->next == nullptr) return items;
    // The size includes the leading null, so the walk stops once kMaximumListedItems items follow
    // it.
    for (host::ItemHandle item = info->first(control.itemType, nullptr);
         item != nullptr && static_cast<int>(items.size()) <= kMaximumListedItems;
         item = info->next(item)) {
        items.push_back(item);
    }
    return items;
}

std::vector<std::string> controlItems(const Control &control) {
    switch (control.type) {
        case ControlType::tabChoice:
        case ControlType::popup:
        case ControlType::choice:
            return control.choices;
        case ControlType::customPopup: {
            std::vector<std::string> names;
            const int count = popupCount(control);
            for (int i = 0; i < count; ++i) {
                const char *name =
                    control.popupName == nullptr ? nullptr : control.popupName(nullptr, i);
                // A null name still adds an entry, an empty one, so that a position in the result
                // stays the index that popupName and control.integer use.
                names.emplace_back(name == nullptr ? "" : name);
            }
            return names;
        }
        case ControlType::itemList: {
            const host::ItemInfoService *info = itemInfo(control);
            std::vector<std::string> names;
            for (void *item : listedItems(control)) {
                names.push_back(item == nullptr ? kNoItemName : itemName(info, item));
            }
            return names;
        }
        default:
            return {};
    }
}

std::string selectedItemName(const Control &control) {
    if (control.type == ControlType::itemList) {
        return control.item == nullptr ? kNoItemName : itemName(itemInfo(control), control.item);
    }
    if (control.type == ControlType::customPopup) {
        const int count = popupCount(control);
        // The count is asked for now, not remembered, so a selection beyond the end of a list that
        // has shrunk gives an empty name, and popupName gets no index outside the count.
        if (control.integer < 0 || control.integer >= count || control.popupName == nullptr) {
            return {};
        }
        const char *name = control.popupName(nullptr, control.integer);
        return name == nullptr ? std::string() : std::string(name);
    }
    // Types without choices end here too: their list is empty, so every index is out of range.
    if (control.integer < 0 || control.integer >= static_cast<int>(control.choices.size())) {
        return {};
    }
    return control.choices[static_cast<std::size_t>(control.integer)];
}

}  // namespace hostsim
