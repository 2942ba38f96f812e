#pragma once

namespace kelvora {

// Mixed into an error type of a backend client that can tell whether it means the backend or
// the network was out of reach, so the availability monitor can ask without knowing the type.
class OutageClassifiable {
public:
    virtual bool isOutage() const noexcept = 0;

protected:
    ~OutageClassifiable() = default;
};

} // namespace kelvora
