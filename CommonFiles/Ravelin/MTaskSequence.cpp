/*
 * Copies the pointers only, so both sequences then refer to the same task objects.
 */
#include "MTaskSequence.h"

namespace Ravelix {

MTaskSequence::MTaskSequence(const MTaskSequence*& sequence) {
  if (sequence) m_tasks = sequence->m_tasks;
}

}  // namespace Ravelix
