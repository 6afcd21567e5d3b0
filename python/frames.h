// SPDX-License-Identifier: Apache-2.0
// The records of a run over many lines, as columns for frames: made by a
// console record run in C++, without the interpreter's lock.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <functional>
#include <utility>

#include "tfo/console.h"

// Adds record_columns(lines, records) to the native module: the columns of
// the records of lines (a list of str or bytes), or of a text of JSON records
// read as tfo --input-format=json reads them when records is true.
void defineRecordColumns(pybind11::module_& m);

// The columns of the records that feed hands to the sink it is given (run
// without the interpreter's lock), each text copied: as record_columns gives
// a run's, and their count.
std::pair<pybind11::dict, std::size_t> recordColumnsOf(
    const std::function<void(tfo::RecordSink*)>& feed);
