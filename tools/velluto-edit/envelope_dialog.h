// The host's envelope editor as a small window: the envelope's keys (frame and values) in a
// list to edit, add to and delete from, and OK, Cancel and Delete Envelope for its answers.
#pragma once

#include <gtk/gtk.h>

#include "host/envelope.h"

namespace edit {

// Answers host::kEditAccepted (the keys were replaced by the list's), kEditCancelled (nothing
// changed) or kEditDeleted. `parent` may be null.
int editEnvelopeInWindow(host::Envelope &envelope, const host::EnvelopeDescriptor *descriptor,
                         GtkWindow *parent);

}  // namespace edit
