#include "console/textconv.h"
