#include "Reports.h"
