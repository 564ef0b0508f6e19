/*
 * Holds one unowned pointer, so whoever registers must outlive its use.
 */
#include "foundation/app/ProgramStatus.h"

namespace {

IProgramStatus* programStatus = nullptr;

}  // namespace

IProgramStatus* GetProgramStatus() { return programStatus; }

void SetProgramStatus(IProgramStatus* status) { programStatus = status; }
