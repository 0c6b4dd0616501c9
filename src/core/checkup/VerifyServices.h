#pragma once

#include <QString>

class CheckupRun;

// "Verifying services...": reads the service name and the consist of every
// service of every route. A service whose consist is neither kept by the
// consist verification nor present in the consists folder is recorded with
// its consist, marked " (MISSING!)" unless the consist waits in the set-aside
// folder. The verdicts go to services.ini and the good services to
// run.verifiedServices, for the activity verification.
void VerifyServices(CheckupRun& run);

namespace Services {

// Whether the service of that name in that services folder (ending with
// "\services\") was found good in this analysis.
bool isVerified(const CheckupRun& run, const QString& servicesFolder, const QString& serviceName);

} // namespace Services
