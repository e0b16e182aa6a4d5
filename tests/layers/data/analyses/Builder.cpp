#  include <QtWidgets/QWidget>
#include "dialogs/frmSDT.h"
#include "numerics/LeastSquares.h"
#include <Eigen/Dense>
