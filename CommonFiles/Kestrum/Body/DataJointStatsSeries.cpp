#include "Body/DataJointStatsSeries.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Foundation/AddressSanitizer.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimMathSeries.h"

namespace {

const double kGravity = 9.80665;

#ifdef VANTOR_ADDRESS_SANITIZER
// Each piece a heap block of its own: the sanitizer sees every piece's life.
class HeapBlocks : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes == 0) bytes = 1;
    void* block = nullptr;
    if (alignment <= alignof(std::max_align_t))
      block = std::malloc(bytes);
    else if (posix_memalign(&block, alignment, bytes) != 0)
      block = nullptr;
    if (!block) throw std::bad_alloc();
    return block;
  }
  void do_deallocate(void* block, std::size_t, std::size_t) override { std::free(block); }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};
#endif

}  // namespace

const char* const DataJointStatsSeries::s_vStatToStr[NumSStats] = {
    "Mean Torque",    "Angular Impulse",  "Comfort Factor",   "Torque-Comfort Factor",
    "Kinetic Energy", "Potential Energy", "Mechanical Energy"};
const char* const DataJointStatsSeries::s_vStatToUnit[NumSStats] = {
    "Nm", "Nm sec", "Comfort", "Comfort", "Joules", "Joules", "Joules"};

void* DataJointStatsSeries::operator new(std::size_t size) {
  return KeptMemory()->allocate(size, alignof(DataJointStatsSeries));
}

void* DataJointStatsSeries::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return DataJointStatsSeries::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void DataJointStatsSeries::operator delete(void* object, std::size_t size) {
  KeptMemory()->deallocate(object, size, alignof(DataJointStatsSeries));
}

// Only when the constructor of a series made with new (std::nothrow) throws.
void DataJointStatsSeries::operator delete(void* object, const std::nothrow_t&) noexcept {
  DataJointStatsSeries::operator delete(object, sizeof(DataJointStatsSeries));
}

std::pmr::memory_resource* DataJointStatsSeries::KeptMemory() {
  // Never destroyed: a report may outlive every other static.
#ifdef VANTOR_ADDRESS_SANITIZER
  static std::pmr::memory_resource* const memory = new HeapBlocks();
#else
  static std::pmr::memory_resource* const memory = new std::pmr::synchronized_pool_resource();
#endif
  return memory;
}

DataJointStatsSeries::DataJointStatsSeries(const std::string& jointName)
    : m_name(jointName), m_duration(0.0), m_sessionStats{0, 0, 0, 0, 0, 0, 0} {}

DataJointStatsSeries::DataJointStatsSeries(const DataJointStatsSeries* other)
    : m_name(other->m_name), m_duration(other->m_duration) {
  std::copy(other->m_sessionStats, other->m_sessionStats + NumSStats, m_sessionStats);
  const unsigned n = other->GetNumJointStatStructures();
  m_fresh.reserve(n);
  for (unsigned i = 0; i < n; ++i) m_fresh.push_back(*other->at(i));
}

DataJointStats* DataJointStatsSeries::at(unsigned index) const {
  if (index >= m_numSettled) return &m_fresh[index - m_numSettled];
  const auto run = std::upper_bound(m_settled.begin(), m_settled.end(), index,
                                    [](unsigned i, const Settled& s) { return i < s.first; }) -
                   1;
  return run->made ? run->made.get() + (index - run->first) : run->handed.get();
}

namespace {

// Room for `count` samples in the memory a report keeps, shared by whoever holds a part of it and
// given back with the last of them.
std::shared_ptr<DataJointStats[]> keptSamples(std::size_t count) {
  std::pmr::memory_resource* memory = DataJointStatsSeries::KeptMemory();
  const std::size_t bytes = count * sizeof(DataJointStats);
  DataJointStats* samples =
      static_cast<DataJointStats*>(memory->allocate(bytes, alignof(DataJointStats)));
  std::uninitialized_default_construct_n(samples, count);
  return std::shared_ptr<DataJointStats[]>(
      samples,
      [memory, count, bytes](DataJointStats* p) {
        std::destroy_n(p, count);
        memory->deallocate(p, bytes, alignof(DataJointStats));
      },
      std::pmr::polymorphic_allocator<DataJointStats>(memory));
}

}  // namespace

void DataJointStatsSeries::settle() const {
  if (m_fresh.empty()) return;
  const std::shared_ptr<DataJointStats[]> piece = keptSamples(m_fresh.size());
  settleInto(piece, piece.get());
}

void DataJointStatsSeries::settleInto(const std::shared_ptr<DataJointStats[]>& piece,
                                      DataJointStats* at) const {
  if (m_fresh.empty()) return;
  const unsigned n = static_cast<unsigned>(m_fresh.size());
  std::copy(m_fresh.begin(), m_fresh.end(), at);
  m_settled.push_back(
      Settled{m_numSettled, n, std::shared_ptr<DataJointStats>(piece, at), nullptr});
  m_numSettled += n;
  std::vector<DataJointStats>().swap(m_fresh);
}

void DataJointStatsSeries::SettleTogether(DataJointStatsSeries* const* first,
                                          DataJointStatsSeries* const* last) {
  std::size_t total = 0;
  for (DataJointStatsSeries* const* s = first; s != last; ++s) total += (*s)->m_fresh.size();
  if (total > 0) {
    const std::shared_ptr<DataJointStats[]> piece = keptSamples(total);
    DataJointStats* at = piece.get();
    for (DataJointStatsSeries* const* s = first; s != last; ++s) {
      const std::size_t n = (*s)->m_fresh.size();
      (*s)->settleInto(piece, at);
      at += n;
    }
  }
  for (DataJointStatsSeries* const* s = first; s != last; ++s) (*s)->ShrinkToFit();
}

DataJointStats* DataJointStatsSeries::GetJointStatStructure(const unsigned& index) {
  if (index >= m_numSettled) settle();
  return at(index);
}

const DataJointStats* DataJointStatsSeries::GetJointStatStructure(const unsigned& index) const {
  if (index >= m_numSettled) settle();
  return at(index);
}

void DataJointStatsSeries::AddNewStats(DataJointStats* sample) {
  // The fresh samples come before it.
  settle();
  m_settled.push_back(Settled{m_numSettled, 1, nullptr, std::unique_ptr<DataJointStats>(sample)});
  ++m_numSettled;
}

void DataJointStatsSeries::ShrinkToFit() {
  m_fresh.shrink_to_fit();
  m_settled.shrink_to_fit();
}

void DataJointStatsSeries::AddNewStatsFrom(const BoneJoint* joint) {
  m_fresh.emplace_back();
  DataJointStats* sample = &m_fresh.back();
  sample->SetTime(KestrumObject::GetGlobalTime());

  double torque[3];
  joint->ComputeOdeTorqueToChildBone(torque);
  const double netTorque = SimMath::GetLength(torque);
  sample->SetStat(DataJointStats::NetTorque, netTorque);

  const Bone* child = joint->GetBoneChild();
  const double kinetic = std::fabs(SimMath::GetDotProduct(child->GetVelocityAngPtr(), torque)) *
                         KestrumObject::GetGlobalTimeStep();
  const double potential =
      (child->GetPosAbs()[2] - child->GetPosAbsPrev()[2]) * child->GetMass() * kGravity;
  sample->SetStat(DataJointStats::KineticEnergy, kinetic);
  sample->SetStat(DataJointStats::PotentialEnergy, potential);
  sample->SetStat(DataJointStats::MechanicalEnergy, potential + kinetic);

  double comfort = 0.0;
  joint->ComputeRoMComfortFactor(comfort);
  sample->SetStat(DataJointStats::ComfortFactor, comfort);
  sample->SetStat(DataJointStats::AntiComfortTorqueFactor, (1.0 - comfort) * netTorque);
}

void DataJointStatsSeries::ComputeSessionStats() {
  std::fill(m_sessionStats, m_sessionStats + NumSStats, 0.0);
  m_duration = 0.0;
  const unsigned count = GetNumJointStatStructures();
  if (count == 0) return;
  const double n = static_cast<double>(count);
  m_duration = at(count - 1)->GetTime() - at(0)->GetTime();

  const double meanTorque = ComputeSumValue(DataJointStats::NetTorque) / n;
  m_sessionStats[MeanTorque] = meanTorque;
  m_sessionStats[AngularImpulse] = m_duration * meanTorque;
  m_sessionStats[ComfortFactor] = ComputeSumValue(DataJointStats::ComfortFactor) / n;

  const double maxTorque = ComputeMaxValue(DataJointStats::NetTorque);
  m_sessionStats[TorqueComfortFactor] =
      maxTorque <= 0.001
          ? -1.0
          : 1.0 - (ComputeSumValue(DataJointStats::AntiComfortTorqueFactor) / n) / maxTorque;

  m_sessionStats[KineticEnergy] = ComputeSumValue(DataJointStats::KineticEnergy);
  m_sessionStats[PotentialEnergy] = ComputeSumValue(DataJointStats::PotentialEnergy);
  m_sessionStats[MechanicalEnergy] =
      m_sessionStats[KineticEnergy] + m_sessionStats[PotentialEnergy];
}

void DataJointStatsSeries::SetAsAverageFrom(const std::vector<DataJointStatsSeries*>& series) {
  if (series.empty()) KestrumObject::SimLogError("0594");
  for (const DataJointStatsSeries* s : series)
    if (s->GetName() != m_name) KestrumObject::SimLogError("0595");

  const double n = static_cast<double>(series.size());
  double duration = 0.0;
  double sums[NumSStats] = {0, 0, 0, 0, 0, 0, 0};
  for (const DataJointStatsSeries* s : series) {
    duration += s->m_duration;
    for (int i = 0; i < NumSStats; ++i) sums[i] += s->m_sessionStats[i];
  }
  m_duration = duration / n;
  for (int i = 0; i < NumSStats; ++i) m_sessionStats[i] = sums[i] / n;
}

void DataJointStatsSeries::ApplyMedianFilter(const unsigned& window) { applyFilter(window, true); }

void DataJointStatsSeries::ApplySmoothFilter(const unsigned& window) { applyFilter(window, false); }

void DataJointStatsSeries::applyFilter(const unsigned& window, bool median) {
  // A window of no values has no mean (the average would divide by zero).
  const unsigned count = GetNumJointStatStructures();
  if (window == 0 || count == 0) return;
  const int n = static_cast<int>(count);
  const int w = static_cast<int>(std::min<unsigned>(window, INT_MAX));
  std::vector<DataJointStats*> samples(count);
  for (unsigned i = 0; i < count; ++i) samples[i] = at(i);
  std::vector<double> values(count);
  for (int stat = 0; stat < DataJointStats::NumStats; ++stat) {
    for (int i = 0; i < n; ++i) values[i] = samples[i]->GetStat(stat);
    double* filtered =
        median ? SimMath::GetMedian(values.data(), n, w) : SimMath::GetSmooth(values.data(), n, w);
    for (int i = 0; i < n; ++i) samples[i]->SetStat(stat, filtered[i]);
    delete[] filtered;
  }
}

double DataJointStatsSeries::ComputeAvgValue(const DataJointStats::Stat& stat) const {
  const unsigned count = GetNumJointStatStructures();
  if (count == 0) return 0.0;
  return ComputeSumValue(stat) / static_cast<double>(count);
}

double DataJointStatsSeries::ComputeSumValue(const DataJointStats::Stat& stat) const {
  double sum = 0.0;
  for (unsigned i = 0; i < GetNumJointStatStructures(); ++i) sum += at(i)->GetStat(stat);
  return sum;
}

double DataJointStatsSeries::ComputeMaxValue(const DataJointStats::Stat& stat) const {
  double largest = 0.0;
  for (unsigned i = 0; i < GetNumJointStatStructures(); ++i)
    largest = std::max(largest, at(i)->GetStat(stat));
  return largest;
}

void DataJointStatsSeries::WriteToFile(std::ostream& out) const {
  const unsigned count = GetNumJointStatStructures();
  if (count == 0) return;
  out << "#JOINT=" << m_name << "\n";
  out << "#NUM_JOINT_DATA=" << count - 1 << "\n";
  for (unsigned i = 1; i < count; ++i) at(i)->WriteToFile(out);
}
