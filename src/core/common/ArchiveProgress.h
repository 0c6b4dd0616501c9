#pragma once

#include <functional>

// The progress of an archive operation, 0 to 100, for the archive reader,
// writer and repacker: onProgress hears of every change of the value.
class ArchiveProgress {
public:
    std::function<void(int)> onProgress;

    int progress() const { return m_progress; }

protected:
    explicit ArchiveProgress(int start = 0)
        : m_progress(start)
    {
    }

    void setProgress(int value)
    {
        if (value == m_progress)
            return;
        m_progress = value;
        if (onProgress)
            onProgress(value);
    }

private:
    int m_progress;
};
