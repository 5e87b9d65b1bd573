// Editing an area's record in place, in the fields of the area panel.
//
// The nine fields stand where the panel shows the values (areas/area_panel.h)
// and are edited in 70h, the current one in 9Eh:
//
//   #  field      row, col  width  picture   accepts
//   1  name       2, 11     40     any       not empty
//   2  file name  2, 63     8      !!!!!!!!  checkDirFileName (silent refusal)
//   3  path       4, 11     60     ! x 60    not empty
//   4  DSL        6, 11     3      999       0 to 255
//   5  age        6, 40     3      999       0 to 99
//   6  DAR        6, 66     1      !         blank or A to P (or as it started)
//   7  max files  8, 11     4      9999      1 to 9999
//   8  mask       8, 40     5      99999     0 to 65535
//   9  type       8, 66     5      99999     0 to 65535
//
// A first printable key replaces a field's content; moving on from the last
// field goes to the first and back; a refused key or value beeps while
// beeping is on (at every opening).  Keys that end editing:
//
//   PgDn, PgUp, Ctrl-J, Ctrl-K Ctrl-D, Ctrl-K Ctrl-Q   save and leave
//   Esc, F1 (after the command reference)              leave, nothing saved
//   Alt-B      save, switch the beep on or off, and go on editing from the
//              field this opening started in
//
// The editor opens in the field it was last left in (run.browse
// .lastEditField).  A field left as it was shown saves its stored value,
// also one the field cannot show whole (a max of 10000, a name without its
// NUL, a DAR of several bits).  Saving (areas/area_record_edit.h) writes the record in
// place and renames the area's files for a new file name.  A save that is
// refused or fails (a file of the new name exists, a rename or the write
// fails) is told in words and changes nothing; editing goes on.  So does an
// ending key pressed while the current field holds a value it refuses --
// Alt-B included, which never saves a value the field would not take.
#pragma once

#include <cstdint>

#include "data/area_number.h"
#include "frame/run_context.h"

namespace kav::areas {

// Edits area `area` of DIRS.DAT.
void editArea(frame::RunContext& run, data::AreaNumber area);

}  // namespace kav::areas
