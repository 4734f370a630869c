// CountDos is header-only; this file keeps one translation unit per routine.
#include "countdos.h"
