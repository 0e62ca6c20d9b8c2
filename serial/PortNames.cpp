#include "PortNames.h"
