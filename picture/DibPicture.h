#pragma once

#include "picture/DibSurface.h"

// The free-standing picture the program creates with new wherever it needs a
// surface of its own; it adds nothing to the surface.
class CDibPicture : public CDibSurface
{
public:
    CDibPicture() = default;
    ~CDibPicture() override = default;
};
