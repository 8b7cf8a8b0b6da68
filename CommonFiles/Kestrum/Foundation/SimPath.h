#pragma once
// A poly-line path of 3-D points. Input ("raw") points, each optionally with an orientation, are
// turned into the path points by one of three generation methods; the path then answers the
// nearest-point, direction and deviation queries of the motion code and draws itself.
//
// Every point is an array of three doubles owned by the path (one allocation per point).
#include <map>
#include <string>
#include <vector>

#include <osg/Quat>
#include <osg/Vec4d>
#include <osg/ref_ptr>

namespace osg {
class Group;
}

class SimPath {
 public:
  enum GenerationMethod : int {
    GM_RawPoints = 0,    // path points are copies of the raw points
    GM_Spline = 1,       // open cubic Hermite spline through the raw points
    GM_ClosedSpline = 2  // closed spline, from the first raw point around back to it
  };

  SimPath();
  explicit SimPath(SimPath* other);
  // A path owns its points: copies and assignments are deep.
  SimPath(const SimPath& other);
  SimPath& operator=(const SimPath& other);
  ~SimPath();

  void SetName(std::string name) { m_name = name; }
  std::string GetName() const { return m_name; }

  unsigned int GetNumRawPoints() const { return static_cast<unsigned int>(m_vRawPoints.size()); }
  double* GetRawPoint(const unsigned int& i) const { return m_vRawPoints[i]; }
  const std::vector<double*>& GetRawPointVector() const { return m_vRawPoints; }
  unsigned int GetNumPoints() const { return static_cast<unsigned int>(m_vPoints.size()); }
  double* GetPoint(const unsigned int& i) const { return m_vPoints[i]; }
  const std::vector<double*>& GetPointVector() const { return m_vPoints; }
  double* GetStart() const { return m_vPoints.empty() ? nullptr : m_vPoints.front(); }
  double* GetEnd() const { return m_vPoints.empty() ? nullptr : m_vPoints.back(); }
  double* GetStartInput() const { return m_vRawPoints.empty() ? nullptr : m_vRawPoints.front(); }
  double* GetEndInput() const { return m_vRawPoints.empty() ? nullptr : m_vRawPoints.back(); }
  // The orientation of raw point i; an identity entry is recorded for i when there is none.
  const osg::Quat& GetQuat(const unsigned int& i);

  void AddRawPoint(const double* p);
  void AddRawPoint(const double* p, const osg::Quat& q);
  // q in w, x, y, z order; a null q records no orientation.
  void AddRawPoint(const double* p, const double* q);
  void SetRawPath(const std::vector<double*>& points);
  void IncreaseRawPointsDensity(double maxSpacing);
  void GeneratePath(const GenerationMethod& method, double tangentScale, bool tangentMode);

  double GetLength() const;
  void GetPointOnPath(const double* pos, double* out, unsigned int* nearest = nullptr,
                      unsigned int* other = nullptr) const;
  // Horizontal variant: writes out[0] and out[1] only.
  void GetPointOnPath2D(const double* pos, double* out);
  bool GetProgressVector(const double* pos, double distance, double* out) const;
  void GetLinearStepEndOnPath(double* pos, double step, double* out);
  void GetPathDirection(const double* pos, double* out) const;
  double GetDeviationFromPath(double* start, double* end, osg::Group* debugGroup);
  bool IsPointInsidePolygon2D(double* p);
  osg::ref_ptr<osg::Group> CreateDrawing(bool drawRawLines, bool drawRawCones, osg::Vec4d colour,
                                         double lineWidth);

 private:
  void getTwoNearestPointsIdxOnPath(const double* pos, unsigned int& nearest,
                                    unsigned int& other) const;
  void getTwoNearestPointsIdxOnPath2D(const double* pos, unsigned int& nearest,
                                      unsigned int& other) const;
  void copyFrom(const SimPath& other);
  void clearRawPoints();
  void clearPoints();

  std::string m_name;
  std::vector<double*> m_vRawPoints;
  std::map<unsigned int, osg::Quat> m_mapOrientations;
  std::vector<double*> m_vPoints;
};
