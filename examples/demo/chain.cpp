#include "chain.h"

#include <opencv2/core.hpp>

#include "images.h"

namespace demo {
namespace {

// Both thresholds write the same result; every other operation its own.
int ResultSlot(OperationKind kind) {
  return kind == OperationKind::Threshold ? static_cast<int>(OperationKind::Otsu) : static_cast<int>(kind);
}

// The element type an operation makes of its input's type.
int32_t ResultType(OperationKind kind, int32_t type) {
  switch (kind) {
    case OperationKind::Gray:
      return type & 7;
    case OperationKind::Components:
      return CV_8UC3;
    case OperationKind::Mask:
      return CV_8UC1;
    default:
      return type;
  }
}

}  // namespace

std::string ChainProblem(const std::vector<Operation>& chain, const ImageInfo& input) {
  ImageInfo image = input;
  for (size_t i = 0; i < chain.size(); ++i) {
    const std::string problem = InputProblem(chain[i], image);
    if (!problem.empty()) return "step " + std::to_string(i + 1) + ": " + problem;
    image.type = ResultType(chain[i].kind, image.type);
  }
  return {};
}

ChainRun RunChain(const KorvaneTable& table, const std::vector<Operation>& chain, const ImageInfo& input,
                  std::vector<StepImage>* keep) {
  ChainRun run;
  run.message = ChainProblem(chain, input);
  if (!run.message.empty()) {
    run.status = ChainStatus::RefusedInput;
    return run;
  }
  ImageInfo image = input;
  cv::Mat ownCopy;  // holds a step's input when it would otherwise be the step's own result buffer
  for (size_t i = 0; i < chain.size(); ++i) {
    const Operation& operation = chain[i];
    const std::string problem = InputProblem(operation, image);
    if (!problem.empty()) {
      run.status = ChainStatus::RefusedInput;
      run.message = "step " + std::to_string(i + 1) + ": " + problem;
      return run;
    }
    if (i > 0 && ResultSlot(chain[i - 1].kind) == ResultSlot(operation.kind)) {
      ownCopy = CopyOut(image);
      image = DescribeMat(ownCopy);
    }
    QrFinding qr;
    try {
      ApplyOperation(table, operation, &image, &qr);
    } catch (const cv::Exception& e) {
      run.status = ChainStatus::Failed;
      run.message = operation.label + " failed in OpenCV: " + e.err;
      return run;
    } catch (const std::exception& e) {
      run.status = ChainStatus::Failed;
      run.message = operation.label + " failed: " + e.what();
      return run;
    }
    if (operation.kind == OperationKind::Qr) run.qr.push_back(qr);
    if (keep != nullptr) keep->push_back({operation.label, CopyOut(image)});
  }
  run.result = image;
  return run;
}

}  // namespace demo
