/*
 * Keeps a progress value that climbs by random steps and wraps back to 5 once it would pass 100.
 */
#include "core/common/RandomStepProgress.h"

#include <QRandomGenerator>

RandomStepProgress::RandomStepProgress(RandomSource random, int maxStep)
    : m_random(random ? std::move(random) : RandomSource([](int lo, int hi) {
        // The upper bound of bounded() is excluded, hence hi + 1.
        return QRandomGenerator::global()->bounded(lo, hi + 1);
    }))
    , m_maxStep(maxStep)
{
}

int RandomStepProgress::advance()
{
    m_value += m_random(1, m_maxStep);
    // For example, 98 plus a step of 4 gives 102, which becomes 5.
    if (m_value > 100)
        m_value = 5;
    return m_value;
}
