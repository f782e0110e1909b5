#pragma once
// Sorting a driver error code into "the connection is broken" or not.
#include <QString>

namespace tavo::kiz {

class ErrorClassifier {
public:
    // Returns the connection-error state after the error in code (the driver's code as text).
    bool classify(const QString& code);
    int repeated() const { return repeated_; }

private:
    int repeated_ = 0;  // modem errors in a row (1004, 1005, 1008, 1020)
};

// The number in an error-code text; empty or not a number gives 0.
int errorNumber(const QString& code);

}  // namespace tavo::kiz
