#include "Body/DataPredefined.h"

DataPredefined::DataPredefined() : KestrumNode(CT_DataPredefined), DataConfiguration() {}

DataPredefined::DataPredefined(DataConfiguration* pose)
    : KestrumNode(CT_DataPredefined), DataConfiguration(pose) {}

DataPredefined::~DataPredefined() {}

void DataPredefined::connectPersonal() { SetNodeName(GetName()); }

void DataPredefined::validatePersonal(std::stringstream&, std::stringstream&) {}

void DataPredefined::informRemovalOf(KestrumNode*&) {}
