#include "domain/services/meeting_detector.h"

#include <QStringList>

namespace corvantix {
namespace {

const QStringList kMeetingApps{"zoom", "webex", "gotomeeting", "bluejeans", "whereby", "chime"};
const QStringList kCallApps{"zoom",  "teams",   "ms-teams", "webex",       "gotomeeting", "bluejeans",
                            "skype", "discord", "slack",    "ringcentral", "whereby",     "chime"};
// "chromium": Chromium's window class and process on Linux name no "chrome".
const QStringList kBrowsers{"chrome", "chromium", "msedge", "edge",    "firefox",
                            "safari", "brave",    "opera",  "vivaldi", "arc"};
const QStringList kMeetingSites{"meet.google.com", "zoom.us",  "teams.microsoft.com", "teams.live.com", "whereby.com",
                                "meet.jit.si",     "webex.com"};
const QStringList kMeetingTitles{"meet.google.com", "whereby.com",   "zoom meeting",
                                 "teams meeting",   "webex meeting", "jitsi"};

bool containsAny(const QString& text, const QStringList& needles) {
  for (const QString& needle : needles) {
    if (text.contains(needle)) return true;
  }
  return false;
}

bool isCallCapableOrBrowser(const QString& name) {
  const QString lower = name.toLower();
  return containsAny(lower, kCallApps) || containsAny(lower, kBrowsers);
}

}  // namespace

bool MeetingDetector::isMeeting(const std::optional<ForegroundWindowInfo>& window) const {
  if (!window) return false;
  const QString process = window->processName.toLower();
  if (containsAny(process, kMeetingApps)) return true;
  if (!containsAny(process, kBrowsers)) return false;
  if (window->url && !window->url->isEmpty()) return containsAny(window->url->toLower(), kMeetingSites);
  return containsAny(window->windowTitle.toLower(), kMeetingTitles);
}

bool MeetingDetector::isMicMeeting(const MicrophoneUsage& usage,
                                   const std::optional<ForegroundWindowInfo>& window) const {
  if (!usage.inUse) return false;
  if (usage.processes.isEmpty()) return window && isCallCapableOrBrowser(window->processName);
  for (const QString& process : usage.processes) {
    if (isCallCapableOrBrowser(process)) return true;
  }
  return false;
}

bool RecordingDetector::isRecording(const ScreenCaptureUsage& usage) const {
  if (!usage.isRecording) return false;
  if (usage.processes.isEmpty()) return true;
  for (const QString& process : usage.processes) {
    if (process.toLower() != executableName_) return true;
  }
  return false;
}

QString RecordingDetector::executableNameFromPath(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

}  // namespace corvantix
