// SPDX-License-Identifier: Apache-2.0
// The bytes of a line that Python hands over, as str or bytes.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace py = pybind11;

// The bytes of a line given as str (its UTF-8; lone surrogates kept as the
// bytes they escape) or as bytes; the object that owns them is kept too.
struct Text {
  py::object owner;
  std::string_view bytes;
};

// The text's bytes; what it is ("a line", "the inventory") names it in the
// error that anything else raises.
inline Text textOf(const py::handle& line, const char* what = "a line") {
  if (PyBytes_Check(line.ptr())) {
    char* data;
    Py_ssize_t size;
    PyBytes_AsStringAndSize(line.ptr(), &data, &size);
    return {py::reinterpret_borrow<py::object>(line), {data, static_cast<std::size_t>(size)}};
  }
  if (PyUnicode_Check(line.ptr())) {
    Py_ssize_t size;
    if (const char* data = PyUnicode_AsUTF8AndSize(line.ptr(), &size))
      return {py::reinterpret_borrow<py::object>(line), {data, static_cast<std::size_t>(size)}};
    PyErr_Clear();  // lone surrogates: the bytes that surrogateescape made of them
    py::object encoded = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(line.ptr(), "utf-8", "surrogateescape"));
    if (!encoded) throw py::error_already_set();
    return textOf(encoded, what);
  }
  throw py::type_error(std::string(what) + " is str or bytes, not " +
                       std::string(py::str(py::type::handle_of(line).attr("__name__"))));
}

// A line holds no line end but one at its end, which is not read.
inline const Text& oneLine(const Text& text) {
  const std::size_t end = text.bytes.find('\n');
  if (end != std::string_view::npos && end + 1 != text.bytes.size())
    throw py::value_error("a line holds a line end before its last byte: " +
                          std::string(py::repr(text.owner)));
  return text;
}
