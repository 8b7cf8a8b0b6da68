#include "Human/Cognition/CognitiveModule.h"

CognitiveModule::CognitiveModule() : m_actr(std::make_unique<CognitiveACTR>()) {}

CognitiveModule::~CognitiveModule() = default;
