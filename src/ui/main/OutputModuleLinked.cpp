#include "ui/main/OutputModule.h"

// The module's code is part of this program.
OutputModule& OutputModule::instance()
{
    return *velmoraOutputModule();
}
