// The DOS name rules that check applies to the paths and names of ORBIT.CNF
// live with the drive map, which finds names as DOS finds them.
#pragma once

#include "drives/dos_path.h"
