#pragma once
// A sequence of 3-D points with one time stamp each, and the distance between two such paths:
// point by point at equal times, or by dynamic time warping with or without a window.
#include <map>
#include <string>
#include <vector>

#include <osg/Vec4d>
#include <osg/ref_ptr>

namespace osg {
class Group;
}

class SimTimePath {
 public:
  enum DistType : int {
    DT_SimpleEuclidean = 0,  // "Simple euclidean"
    DT_DTW = 1,              // "DTW (without constraints)"
    DT_DTW_Window50ms = 2    // "DTW (window-50mSec)"
  };
  static const std::string s_vRecDistTypeToStr[3];

  // Different counts of times and points are "0734" (fatal).
  SimTimePath(const std::vector<double>& times, const std::vector<double*>& points);
  SimTimePath(double* times, double (*points)[3], int count);
  explicit SimTimePath(SimTimePath* other);
  // A path owns its points: copies and assignments are deep.
  SimTimePath(const SimTimePath& other);
  SimTimePath& operator=(const SimTimePath& other);
  ~SimTimePath();

  unsigned int GetNumPoints() const { return static_cast<unsigned int>(m_vPoints.size()); }
  double* GetPoint(const unsigned int& i) const { return m_vPoints[i]; }
  double GetEndTime() const { return m_vTimes.back(); }
  const std::vector<double>& GetTimes() const { return m_vTimes; }

  double GetMinDT() const;
  void ResetTime();
  void NormalizeTime();
  void ResampleUniform(const double& step);
  void GetDistanceTo(SimTimePath* other, const DistType& type, double& distance,
                     std::vector<double>* perPoint, std::multimap<double*, double*>* pairs);
  osg::ref_ptr<osg::Group> GetDistanceTo_wGraphics(SimTimePath* other, const DistType& type,
                                                   double& distance, std::vector<double>* perPoint,
                                                   std::multimap<double*, double*>* pairs);
  osg::ref_ptr<osg::Group> CreateDrawing(bool drawCones, osg::Vec4d colour, double lineWidth);

  // The type of a display text; an unknown text gives 4, which GetDistanceTo rejects.
  static DistType ConvertStrToDistType(const std::string& text);

 private:
  double getDistanceTo_Eucl(SimTimePath* other, std::vector<double>* perPoint,
                            std::multimap<double*, double*>* pairs);
  double getDistanceTo_DTW(SimTimePath* other, const int& window, std::vector<double>* perPoint,
                           std::multimap<double*, double*>* pairs);
  void estimatePointAtTime(double t, double* out);
  void clearPoints();

  std::vector<double> m_vTimes;
  std::vector<double*> m_vPoints;
};
