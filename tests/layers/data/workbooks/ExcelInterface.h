#include "core/Application.h"
