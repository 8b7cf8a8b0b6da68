// The interface-use log of the simulation: the records and deviations of a run, the summary
// figures, the XML file and the PNG picture of the mouse movements.
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "ImageOutput/ImageOutput.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/Simulation.h"

namespace fs = std::filesystem;

namespace {

const char* const kReportsFolder = "SimulationReports";

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The local time of a millisecond stamp in the given strftime format.
std::string localTime(std::int64_t ms, const char* format) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::ostringstream out;
  out << std::put_time(&local, format);
  return out.str();
}

// The file's base name without its extension; folders cut at "/" and "\" alike.
std::string baseName(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return fs::path(path).stem().string();
}

// A ratio whose divisor is 0 is "no data".
double ratio(double numerator, double divisor) { return divisor == 0 ? -1.0 : numerator / divisor; }

const char* buttonEventType(int kind, int button) {
  const bool down = kind == SimulationAction::K_ButtonPress;
  if (button == 0) return down ? "LeftButtonDown" : "LeftButtonUp";
  if (button == 1) return down ? "RightButtonDown" : "RightButtonUp";
  return down ? "MiddleButtonDown" : "MiddleButtonUp";
}

}  // namespace

std::int64_t Simulation::m_SimStart_Time = 0;
std::int64_t Simulation::m_SimEnd_Time = 0;

double Simulation::GetMeanMouseDev() {
  double sum = 0.0;
  for (double d : m_pathDeviations) sum += d;
  m_meanMouseDeviation = m_pathDeviations.empty() ? 0.0 : sum / m_pathDeviations.size();
  return m_meanMouseDeviation;
}

bool Simulation::InitializeLogFile() {
  std::error_code error;
  if (!fs::is_directory(kReportsFolder, error)) {
    fs::create_directory(kReportsFolder, error);
    if (error || !fs::is_directory(kReportsFolder)) return false;
  }
  const std::string user = baseName(m_userModelCurrentFile);
  const std::string scenario = m_scenarioFile.empty() ? "" : baseName(m_scenarioFile);
  m_SimStart_Time = nowMs();
  const std::string name =
      localTime(m_SimStart_Time, "%Y%m%d_%H%M%S --- ") + scenario + " --- " + user + ".xml";
  m_logFilePath = (fs::path(kReportsFolder) / name).string();
  m_actions.clear();
  return true;
}

void Simulation::simulationEnded() { m_SimEnd_Time = nowMs(); }

bool Simulation::UninitializeLogFile() {
  m_loggerInitialized = false;
  return true;
}

void Simulation::computeEvaluation() {
  bool haveReference = false;
  double reference[2] = {0.0, 0.0};
  std::int64_t referenceTime = 0;
  double speedSum = 0.0;
  int samples = 0;
  int pressValid = 0, pressInvalid = 0, releaseValid = 0, releaseInvalid = 0;
  int keyValid = 0, keyInvalid = 0;
  double distanceSum = 0.0;
  for (const SimulationAction& a : m_actions) {
    switch (a.kind) {
      case SimulationAction::K_MouseMove: {
        const double point[2] = {static_cast<double>(a.x), static_cast<double>(a.y)};
        if (haveReference) {
          const double d = SimMath::GetDistance2D(point, reference);
          if (a.time != referenceTime && d > 0)
            speedSum += static_cast<int>(d / static_cast<double>(a.time - referenceTime)),
                ++samples;
        }
        haveReference = true;
        reference[0] = point[0];
        reference[1] = point[1];
        referenceTime = a.time;
        break;
      }
      case SimulationAction::K_ButtonPress:
        if (a.valid) {
          ++pressValid;
          distanceSum += a.targetDistance;
        } else {
          ++pressInvalid;
        }
        break;
      case SimulationAction::K_ButtonRelease:
        ++(a.valid ? releaseValid : releaseInvalid);
        break;
      case SimulationAction::K_KeyPress:
        ++(a.valid ? keyValid : keyInvalid);
        break;
      default:
        break;
    }
  }
  m_evaluation.meanMouseSpeed = ratio(speedSum, samples);
  m_evaluation.mousePressAccuracy = ratio(pressValid, pressValid + pressInvalid);
  m_evaluation.mouseReleaseAccuracy = ratio(releaseValid, releaseValid + releaseInvalid);
  m_evaluation.mousePressMissRate = ratio(pressInvalid, pressValid);
  m_evaluation.mouseReleaseMissRate = ratio(releaseInvalid, releaseValid);
  m_evaluation.keyboardMissRate = ratio(keyInvalid, keyValid);
  m_evaluation.keyboardAccuracy = ratio(keyValid, keyValid + keyInvalid);
  m_evaluation.meanDistanceFromTarget = ratio(distanceSum, pressValid);
}

void Simulation::drawMouseMovements(int width, int height) {
  m_mouseImage.release();
  m_mouseImage =
      cv::Mat(std::max(height, 1), std::max(width, 1), CV_8UC3, cv::Scalar(255, 255, 255));
  // Colours are given as blue, green, red.
  const cv::Scalar black(0, 0, 0), blue(255, 0, 0), violet(211, 0, 148), green(0, 255, 0),
      darkGreen(0, 155, 0), red(0, 0, 255), orange(0, 165, 255);
  if (m_guiEngine) {
    for (const cv::Rect& r : m_guiEngine->getMouseROIS())
      cv::rectangle(m_mouseImage, cv::Point(r.x, r.y), cv::Point(r.x + r.width, r.y + r.height),
                    black, 1);
    for (const std::vector<cv::Point>& path : m_guiEngine->GetOptimalMousePaths())
      for (const cv::Point& p : path) cv::circle(m_mouseImage, p, 2, blue, cv::FILLED);
    for (const cv::Point& p : m_guiEngine->getMousePresses())
      cv::circle(m_mouseImage, p, 6, violet, cv::FILLED);
  }
  bool firstMove = true;
  for (const SimulationAction& a : m_actions) {
    const cv::Point p(a.x, a.y);
    if (a.kind == SimulationAction::K_MouseMove) {
      cv::circle(m_mouseImage, p, firstMove ? 4 : 2, firstMove ? green : darkGreen, cv::FILLED);
      firstMove = false;
    } else if (a.kind == SimulationAction::K_ButtonPress) {
      cv::circle(m_mouseImage, p, 6, a.valid ? red : orange, cv::FILLED);
    }
  }
}

bool Simulation::saveLogToFile() {
  // A stream of its own for each file rather than one m_ofsLogger kept for the process: the
  // precision set for the records of one file never reaches the summary of the next.
  std::ofstream out(m_logFilePath, std::ios::out | std::ios::trunc);
  if (m_logFilePath.empty() || !out) return false;
  int resw = 0, resh = 0;
  if (m_guiEngine) m_guiEngine->GetScreenSize(resw, resh);
  computeEvaluation();
  drawMouseMovements(resw, resh);
  const fs::path picture = fs::path(m_logFilePath).replace_extension(".png");
  platform::WriteImage(picture.string(), m_mouseImage);

  double mmPerPixel = 0.0;
  if (resw > 0 && resh > 0) {
    const double a = static_cast<double>(resw) / resh;
    const double heightMm = std::sqrt(m_screenDiagonal * m_screenDiagonal / (a * a + 1)) * 25.4;
    mmPerPixel = heightMm * a / resw;
  }
  const double meanDeviationMm = GetMeanMouseDev() * mmPerPixel;
  const std::string taskModel = m_guiEngine ? m_guiEngine->GetTaskModelFileName() : "";

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<scenario name=\"" << SimXml::EscapeXmlText(m_logFilePath)
      << "\" id=\"\" description=\"\" x=\"\" y=\"\" "
      << "w=\"\" h=\"\" resw=\"" << resw << "\" resh=\"" << resh << "\" diag=\"" << m_screenDiagonal
      << "\" path=\"" << SimXml::EscapeXmlText(taskModel) << "\">\n";
  const SimulationEvaluation& e = m_evaluation;
  out << "\t<startTime t=\"" << localTime(m_SimStart_Time, "%Y/%m/%d - %H:%M:%S") << "\"/>\n";
  out << "\t<endTime t=\"" << localTime(m_SimEnd_Time, "%Y/%m/%d - %H:%M:%S") << "\"/>\n";
  out << "\t<simDuration t=\"" << (m_SimEnd_Time - m_SimStart_Time) << "\"/>\n";
  out << "\t<mousePress accuracy=\"" << e.mousePressAccuracy << "\" missRate=\""
      << e.mousePressMissRate << "\"/>\n";
  out << "\t<mouseRelease accuracy=\"" << e.mouseReleaseAccuracy << "\" missRate=\""
      << e.mouseReleaseMissRate << "\"/>\n";
  out << "\t<keyboardPress accuracy=\"" << e.keyboardAccuracy << "\" missRate=\""
      << e.keyboardMissRate << "\"/>\n";
  out << "\t<mouseMovement meanPathDeviation=\"" << meanDeviationMm << "\"/>\n";
  out << "\t<mouseClicks meanDistanceFromTarget=\"" << e.meanDistanceFromTarget << "\"/>\n";
  out << std::setprecision(3);
  // Task elements still open when the log is saved (a task that never ended, a run stopped
  // midway) are closed at the end; a stray end record closes nothing.
  unsigned openTasks = 0;
  for (std::size_t j = 0; j < m_actions.size(); ++j) {
    const SimulationAction& a = m_actions[j];
    const std::int64_t t = a.time - m_SimStart_Time;
    switch (a.kind) {
      case SimulationAction::K_MouseMove:
      case SimulationAction::K_ButtonPress:
      case SimulationAction::K_ButtonRelease:
      case SimulationAction::K_KeyPress:
      case SimulationAction::K_PathRecalculated: {
        const bool move = a.kind == SimulationAction::K_MouseMove ||
                          a.kind == SimulationAction::K_PathRecalculated;
        const char* type = move ? "mouseMove"
                           : a.kind == SimulationAction::K_KeyPress
                               ? "keyboardPress"
                               : buttonEventType(a.kind, a.button);
        const int key = a.kind == SimulationAction::K_KeyPress ? a.key : -1;
        // The attribute holds the failure: a press that reached its target is fail="0".
        const int fail = move ? 0 : (a.valid ? 0 : 1);
        out << "\t\t<event id=\"event" << j << "\" time=\"" << t << "\" type=\"" << type
            << "\" x=\"" << a.x << "\" y=\"" << a.y << "\" key=\"" << key
            << "\" before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"" << fail
            << "\" immersive=\"0\" valid=\"1\"/>\n";
        break;
      }
      case SimulationAction::K_SoftFailCountedHard:
        out << "\t\t<action type=\"soft fail considered hard fail due to more than 50 times "
               "failure to complete task\" time=\""
            << t << "\"/>\n";
        break;
      case SimulationAction::K_TaskStart:
        out << "\t<taskrule id=\"" << SimXml::EscapeXmlText(a.ruleId) << "\" name=\""
            << SimXml::EscapeXmlText(a.ruleName) << "\">\n";
        ++openTasks;
        break;
      case SimulationAction::K_TaskEnd:
        if (openTasks == 0) break;
        out << "\t</taskrule>\n";
        --openTasks;
        break;
      case SimulationAction::K_TaskWithoutEvents:
        out << "\t<taskrule id=\"" << SimXml::EscapeXmlText(a.ruleId) << "\" name=\""
            << SimXml::EscapeXmlText(a.ruleName) << "\"/>\n";
        break;
      default:
        break;
    }
  }
  for (; openTasks > 0; --openTasks) out << "\t</taskrule>\n";
  out << "</scenario>\n";
  // A full disk shows only when the buffered text is written out.
  out.close();
  return !out.fail();
}
