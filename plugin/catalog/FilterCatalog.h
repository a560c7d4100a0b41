// The filter catalogue: every filter of the command library by its hash,
// ordered by the hash text.
#ifndef VAMO_PLUGIN_FILTERCATALOG_H
#define VAMO_PLUGIN_FILTERCATALOG_H

#include <QMap>
#include <QString>

#include "plugin/catalog/FilterRecord.h"

using FilterCatalog = QMap<QString, FilterRecord>;

#endif
