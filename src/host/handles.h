// Opaque handles the host hands out. Each is pointer-sized; a null handle means "none".
#pragma once

namespace host {

struct ImageObject;
struct ItemObject;
struct PanelObject;

using ImageHandle = ImageObject *;
using ItemHandle = ItemObject *;
using PanelHandle = PanelObject *;

// An instance is the plug-in's own record; the host only passes the pointer back.
using InstanceHandle = void *;

}  // namespace host
