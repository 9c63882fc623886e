#pragma once
// What the read and write sequences show and ask: the progress window (label, gauge 0..100,
// Cancel button and its cancelled flag), the three message boxes and the processing of
// pending window events. The GUI implements it with its progress window and message boxes,
// mkctl on the terminal, tests with a recorder.
#include <cstdint>
#include <string>
#include <vector>

namespace mk {

class SequenceUi {
public:
    virtual ~SequenceUi() = default;

    // Creates and shows the progress window; clears the cancelled flag.
    virtual void OpenProgress() = 0;
    // Closes and destroys it; safe when it is not open.
    virtual void CloseProgress() = 0;
    virtual void SetLabel(const std::string& text) = 0;
    virtual void SetGauge(int percent) = 0;  // 0..100
    virtual void ShowGauge(bool visible) = 0;
    virtual void ShowCancel(bool visible) = 0;
    // True once the Cancel button was pressed (or, elsewhere, the user interrupted).
    virtual bool Cancelled() = 0;
    // True when the user asked to stop where Cancel is hidden (mkctl: a second Ctrl-C,
    // SIGTERM, SIGHUP): the sequences stop before the next page or block.
    virtual bool BrokenOff() { return false; }

    virtual void ProcessEvents() = 0;

    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowInfo(const std::string& text) = 0;
    // A result that is not a full success (the warning box); shown as an error by default.
    virtual void ShowWarning(const std::string& text) { ShowError(text); }
    virtual bool AskYesNo(const std::string& text) = 0;  // true only for Yes

    // The review of a write, after the MK's fresh read and before the backup and the first
    // block: what the MK holds now and the image to be written, each with its own directory.
    // False ends the run with nothing written.
    virtual bool ConfirmWrite(const std::vector<uint8_t>& onDevice, const std::vector<uint8_t>& toWrite) {
        (void)onDevice;
        (void)toWrite;
        return true;
    }
};

} // namespace mk
