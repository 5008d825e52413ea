// The image popups' handler. The last entry of the table loads an image through the host's
// file requester, which starts in (and leaves its last folder in) the module's image directory.
#include "panel/image_popups.h"

#include "host/messages.h"
#include "panel/control_values.h"
#include "panel/file_names.h"
#include "panel/panel_session.h"
#include "services/image_table.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr const char *kLoadImageTitle = "Load Image";

// The image the user picks with the file requester, added to the table at its load entry;
// none when the request is cancelled or the host cannot load the file.
host::ImageHandle loadImageFromDisk() {
    PanelState &state = panelState();
    const HostServices &s = hostServices();
    if (s.fileRequest == nullptr || s.imageList == nullptr) return nullptr;
    char name[host::kFileRequestLength] = {};
    char fullPath[host::kFileRequestLength] = {};
    s.fileRequest(kLoadImageTitle, name, state.imageDirectory, fullPath, host::kFileRequestLength);
    name[host::kFileRequestLength - 1] = '\0';
    fullPath[host::kFileRequestLength - 1] = '\0';
    state.imageDirectory[kImageNameSize - 1] = '\0';
    if (fullPath[0] == '\0' || !nameFits(fullPath, host::kFileRequestLength)) return nullptr;
    const host::ImageHandle image = s.imageList->load(fullPath);
    if (image == nullptr || !addLoadedImage(image)) return nullptr;
    return image;
}

}  // namespace

namespace {

// The popup's entry into the channel's field, and the image's size.
void takePopupEntry(host::ControlHandle popup, bool alpha, MapperInstance &m, int c) {
    host::ImageHandle &field = alpha ? m.alphaImage[c] : m.textureImage[c];
    const int entry = getInteger(popup);
    if (entry == 0) {
        field = nullptr;
        return;
    }
    host::ImageHandle image = nullptr;
    if (entry == imageTableCount()) {
        image = loadImageFromDisk();
        if (image == nullptr) {
            setInteger(popup, 0);
            field = nullptr;
            return;
        }
        // Set again, so that the popup shows the loaded image's name rather than the load
        // entry it was picked as.
        setInteger(popup, entry);
    } else {
        image = imageTableImage(entry);
    }
    field = image;
    const host::ImageListService *list = hostServices().imageList;
    if (image == nullptr || list == nullptr) return;
    int width = 0, height = 0;
    list->size(image, &width, &height);
    (alpha ? m.alphaImageWidth : m.textureImageWidth)[c] = width;
    (alpha ? m.alphaImageHeight : m.textureImageHeight)[c] = height;
}

}  // namespace

void imagePopupChanged(host::ControlHandle popup, void *) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr) return;
    const bool alpha = popup == mainControl(kAlphaImagePopup);
    takePopupEntry(popup, alpha, *m, panelState().currentChannel);
    // The preview on the popup's side shows the image now chosen, not the one before it.
    refreshControl(mainControl(alpha ? kAlphaPreview : kImagePreview));
}

}  // namespace velluto
