#include "RateText.h"
