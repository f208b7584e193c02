/*
 * Binds the object base to a given element store or to the member store.
 */
#include "document/LwGObj.h"

LwGObj::LwGObj(Elements& store) : GObj(store) {}
LwGObj::LwGObj() : GObj(elements) {}
LwGObj::~LwGObj() {}
