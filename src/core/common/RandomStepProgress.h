#pragma once

#include <functional>

// Progress where no real measure is known: each step adds a random whole
// number from 1 to maxStep (5 unless told), and a value that would pass 100
// starts again at 5.
class RandomStepProgress {
public:
    // Returns a whole number from lo to hi, both included.
    using RandomSource = std::function<int(int lo, int hi)>;

    explicit RandomStepProgress(RandomSource random = {}, int maxStep = 5);

    int value() const { return m_value; }
    int advance();
    // Back to 0, as a pass does at the start of a phase.
    void reset() { m_value = 0; }

private:
    RandomSource m_random;
    int m_maxStep;
    int m_value = 0;
};
