#pragma once

#include <stdexcept>
#include <string>

namespace velantro {

// A request of a pipeline that can't be carried out: it becomes that request's error object, the
// rest of the pipeline still runs.
class ErrorPeticion : public std::runtime_error {
public:
    ErrorPeticion(const std::string& mensaje, std::string codigo)
        : std::runtime_error(mensaje), codigo_(std::move(codigo)) {}
    const std::string& Codigo() const { return codigo_; }

private:
    std::string codigo_;
};

} // namespace velantro
