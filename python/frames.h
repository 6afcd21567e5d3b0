// SPDX-License-Identifier: Apache-2.0
// The records of a run over many lines, as columns for frames: made by a
// console record run in C++, without the interpreter's lock.
#pragma once

#include <pybind11/pybind11.h>

// Adds record_columns(lines, text, input_format) to the native module.
void defineRecordColumns(pybind11::module_& m);
