#pragma once
#include "clients/ClientRecord.h"
