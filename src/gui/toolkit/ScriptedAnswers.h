#pragma once

#include <QQueue>

#include <optional>

// Answers that a test queues for a prompt so that no real dialog opens. In
// scripted mode a prompt without a queued answer takes the fallback instead
// of opening a dialog that nobody would close.
template <class Answer> class ScriptedAnswers {
public:
    void queue(const Answer& answer) { m_answers.enqueue(answer); }
    void setScripted(bool scripted) { m_scripted = scripted; }

    // No value: the real dialog should ask.
    std::optional<Answer> next(const Answer& fallback)
    {
        if (!m_answers.isEmpty()) {
            return m_answers.dequeue();
        }
        if (m_scripted) {
            return fallback;
        }
        return std::nullopt;
    }

    void reset()
    {
        m_answers.clear();
        m_scripted = false;
    }

private:
    QQueue<Answer> m_answers;
    bool m_scripted = false;
};
