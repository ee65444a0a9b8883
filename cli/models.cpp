#include "models.h"

#include "solver/collinear_points.h"
#include "solver/l1_solver.h"

namespace vantorel {

namespace {

constexpr const char* kL1[] = {"L1"};

// The window's: L1 by period matching, and the speed there.
std::vector<std::string> PeriodColumns(int) { return {"l1", "velocity"}; }
void PeriodMatching(double m1, double m2, double sma, int, std::vector<double>& values) {
    const L1Solution solution = ComputeL1(m1, m2, sma);
    values.push_back(solution.l1Distance);
    values.push_back(OrbitalVelocity(sma, solution.l1Distance, solution.referencePeriod));
}

// The exact collinear points, correctly rounded: a point's distance ("l2") and speed
// ("l2_velocity"). All points at once: the distances first, so that they stand where a speed
// overflows.
constexpr const char* kCollinearNames[] = {"L1", "L2", "L3"};
constexpr CollinearPoint kCollinear[] = {CollinearPoint::L1, CollinearPoint::L2,
                                         CollinearPoint::L3};
constexpr int kCollinearCount = 3;

std::string Column(int point) { return std::string{'l', kCollinearNames[point][1]}; }

std::vector<std::string> ExactColumns(int point) {
    if (point != kAllPoints) return {Column(point), Column(point) + "_velocity"};
    std::vector<std::string> columns;
    for (int i = 0; i < kCollinearCount; ++i) columns.push_back(Column(i));
    for (int i = 0; i < kCollinearCount; ++i) columns.push_back(Column(i) + "_velocity");
    return columns;
}

void Exact(double m1, double m2, double sma, int point, std::vector<double>& values) {
    const int first = point == kAllPoints ? 0 : point;
    const int last = point == kAllPoints ? kCollinearCount : point + 1;
    for (int i = first; i < last; ++i)
        values.push_back(CollinearDistance(kCollinear[i], m1, m2, sma));
    for (int i = first; i < last; ++i) values.push_back(CollinearSpeed(kCollinear[i], m1, m2, sma));
}

constexpr Model kModels[] = {
    {"period", kL1, PeriodColumns, PeriodMatching},
    {"exact", kCollinearNames, ExactColumns, Exact},
};

}  // namespace

std::span<const Model> Models() { return kModels; }

const Model* FindModel(std::string_view name) {
    for (const Model& model : kModels) {
        if (name == model.name) return &model;
    }
    return nullptr;
}

}  // namespace vantorel
