#pragma once
#include "app/Startup.h"
