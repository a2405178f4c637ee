#include "Commands.h"

int RunServe(const CommandArgs&) { return 2; }
