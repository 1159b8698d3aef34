#pragma once
#include "core/TConsultaBD.h"

// The record query of an editor: its Tag carries the id of the record to edit (0 = a new record),
// set by the list right after it creates the editor and read when the editor's start timer fires.
class TConsultaRegistro : public TConsultaBD {
public:
    using TConsultaBD::TConsultaBD;
    int Tag = 0;
};
