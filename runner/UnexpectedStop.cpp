/*
 * Rethrows the exception being handled to choose the message by its type, so it works only inside
 * a catch block; each text ends with the same closing sentence.
 */
#include "UnexpectedStop.h"

#include <exception>
#include <new>

CString UnexpectedStopText()
{
    const char* const pszRest = " The runner closes; requests not yet built stay in the list.";
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return CString("The runner ran out of memory!") + pszRest;
    } catch (const std::exception& e) {
        return CString("The runner stopped on an unexpected error: ") + e.what() + "!" + pszRest;
    } catch (...) {
        return CString("The runner stopped on an unexpected error!") + pszRest;
    }
}
