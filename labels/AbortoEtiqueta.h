#pragma once
// Thrown by a step that gives up the whole label run (a missing layout, a box that could not
// be recorded); the run ends with it as its error.
#include <exception>

class AbortoEtiqueta : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
