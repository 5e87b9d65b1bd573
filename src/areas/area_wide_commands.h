// Commands of the area level that work through every area's file list.
#pragma once

namespace kav::areas {

// o, "Sort All Areas": sorts the file list of every area.
void sortAllAreas();

// z, "Update Sizes": refreshes the recorded file sizes from the disk.
void updateAllAreaSizes();

}  // namespace kav::areas
