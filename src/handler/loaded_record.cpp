/*
 * Stamps the version, then rederives images and colour tables from the loaded fields, which must
 * already be in place.
 */
#include "handler/loaded_record.h"

#include "preparation/color_tables.h"
#include "record/constants.h"
#include "services/image_table.h"
#include "services/panel_state.h"

namespace velluto {

void settleLoadedRecord(MapperInstance &record) {
    record.version = kRecordVersion;
    resolveImageNames(record);
    rebuildColorTables(record);
    resetCurrentChannel();
}

}  // namespace velluto
