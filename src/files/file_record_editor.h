// The record editor of the file level: every field of one entry, edited in
// the information panel (Enter and e in the file browser).
//
// The fields lie on the panel's values.  Leaving with Esc (or F1, after
// the command reference) saves nothing; PgUp, PgDn and Ctrl-K D (Ctrl-K Q,
// Ctrl-Enter) save and leave; Alt-B saves, switches the error beep and goes
// on; moving into the Ext Desc field saves and opens the extended
// description editor, whose flag the Mask field then shows at once.  What
// saving does is in file_record_save.h.  A save that is refused (the new
// name is taken) is told, and editing goes on at the Name field.
#pragma once

#include <cstdint>

#include "data/area_number.h"
#include "frame/run_context.h"

namespace kav::files {

// Edits entry `entry` of the run's open list and writes it back in place.
// It starts at the field the last edit of the run ended in
// (run.lastFileEditField).
void editFileEntry(frame::RunContext& run, std::uint32_t entry);

}  // namespace kav::files
