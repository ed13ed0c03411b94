/*
 * Keeps the throw out of the header's templates, which only declare this function.
 */
#include "imaging/rn_list.h"

#include "toolkit/errors.h"

namespace kv {

void RnListIndexError(int index) {
    throw EListError::IndexOutOfBounds(index);
}

} // namespace kv
