// Element type codes of the medium changer command set.
#pragma once

enum ChangerElementTypeCode : int {
    ELEM_TYPE_ALL = 0,
    ELEM_TYPE_MEDIUM_TRANSPORT = 1,
    ELEM_TYPE_STORAGE = 2,
    ELEM_TYPE_IMPORT_EXPORT = 3,
    ELEM_TYPE_DATA_TRANSFER = 4,
};
