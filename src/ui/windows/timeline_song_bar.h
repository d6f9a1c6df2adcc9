#pragma once
// The timeline window's row for the song and its beats: the song picked from a
// file ("timeline.song" once it is read), a song that is missing said and
// picked again, the beats found in the background with a progress bar and a
// cancel ("timeline.beats" with the result), the tempo and the first beat typed
// (reaching "timeline.grid" only whole: at Enter or when the field is left),
// a tap-tempo button, and a new track.
//
// Reading and analysing run on a thread of their own (AudioJob); the window
// thread only polls their progress while one runs and takes the result when
// told. The samples stay here, for the analysis; the view draws from the
// waveform summary alone.
#include "audio/audio_file.h"
#include "audio/audio_job.h"
#include "audio/beat_detection.h"
#include "audio/tap_tempo.h"
#include "ui/toolkit/dialogs.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TTimelineSongBar : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineSongBar(QWidget* parent = nullptr);
    ~TTimelineSongBar() override;

    // The user picks a song (or the missing one again) in the file dialog.
    void pickSong();
    void detectBeats();
    void cancelJob();
    void tap();
    void addTrack();
    // Whether a song is being read or analysed.
    bool busy() const { return load_ || detect_; }
    // The samples of the song read, nullptr while none.
    std::shared_ptr<const DecodedAudio> audio() const { return audio_; }
    const QString& loadedPath() const { return loadedPath_; }

    // Where the taps' times come from (seconds, rising); a steady clock unless replaced.
    std::function<double()> tapClock;

    QPushButton* ButtonSong = nullptr;
    QPushButton* ButtonRelocateSong = nullptr;
    QPushButton* ButtonDetectBeats = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonTap = nullptr;
    QPushButton* ButtonAddTrack = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* LabelSong = nullptr;
    QDoubleSpinBox* SpinBpm = nullptr;
    QDoubleSpinBox* SpinFirstBeat = nullptr;
    FileDialog OpenDialogSong;

Q_SIGNALS:
    // The waveform of the song read (nullptr: no song).
    void waveformChanged(std::shared_ptr<const WaveformSummary> wave);

private:
    void follow();
    void startLoad(const QString& path, bool setSong);
    void jobFinished();
    void loadFinished();
    void detectFinished();
    void showJob();
    void say(const QString& text, bool trouble = false);
    void forgetSong();

    std::shared_ptr<const DecodedAudio> audio_;
    QString loadedPath_;  // the song audio_ holds
    QString loadingPath_; // the song being read
    QString missingPath_; // the song the timeline names that is not there
    QString unreadPath_;  // the song last tried that could not be read (or was cancelled)
    bool setSongAfterLoad_ = false;
    std::unique_ptr<AudioJob<LoadedAudio>> load_;
    std::unique_ptr<AudioJob<DetectedBeats>> detect_;
    QTimer progressTimer_; // runs only while a job does
    TapTempo tapTempo_;
    QElapsedTimer tapTimer_;
};
